// A field of every editor the entry registry reaches refused by its check: the program's own
// message says why, and answering it (Enter, Space or a click on "U redu") leaves the editor
// open on the field with nothing stored, whether the field was left by Enter, by a click on the
// editor's "U redu" or by a click on another of its inputs (a field checked only by the save is
// left by the click on "U redu"). A field checked as it is left meets its message from the
// click itself: the focus moves on the press, before the button clicked sees it, so the click
// that brought the message up must go no further when the message is answered.

#include "registryfixture.h"

#include <joppd/engine/joppdcodelists.h>
#include <joppd/engine/joppdforms.h>

#include <common/forms/workform.h>

#include <core/engine/recordset.h>

#include <core/forms/sylibfrmmsg.h>

#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <map>
#include <vector>

namespace zorvu {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::ModalDriver;
using test::registerGrid;
using test::typeInto;

struct KeyCase
{
    const char *name;
    QString entry;        // the register's entry
    QString registerForm; // the register's form
    QString editor;       // the editor `open` shows
    Qt::Key open;         // F9 adds, F4 changes the register's row
    QStringList seed;     // rows the register shows first
    // Valid values for the other inputs, so that a save would store the row.
    std::function<void(QWidget *)> fill;
    QString field;   // the input its check refuses
    QString refused; // what is typed into it; empty: it is emptied
    QString message; // what the check says
    QString stored;  // a statement whose rows must stay as they were
    // Whether the field is checked as it is left (Enter on it, or a click elsewhere), or only
    // by the save (a click on "U redu").
    bool checkedOnLeave = true;
    // An editor the program opens from a list of its own (a picker's) rather than from a
    // register: its entry is called with that list, opened on this statement, and `arguments`
    // after it; `registerForm` is empty then.
    QString list{};
    QVariantList arguments{};
    // Another input of the editor a field checked on leaving is left for by a click.
    QString clickedInput{};
};

// A register editor's add whose check at the save refuses an input left empty (emptied with
// Delete), all its other inputs valid.
KeyCase savedEmpty(const char *name, const QString &listForm, const QString &editor,
                   std::function<void(QWidget *)> fill, const QString &field,
                   const QString &message, const QString &table)
{
    return {name,
            listForm + u".Form_Init"_s,
            listForm,
            editor,
            Qt::Key_F9,
            {},
            std::move(fill),
            field,
            QString(),
            message,
            u"SELECT COUNT(*) FROM "_s + table,
            false};
}

const std::vector<KeyCase> &keyCases()
{
    static const std::vector<KeyCase> cases = [] {
        std::vector<KeyCase> cases = {
            {"travel_order_per_diem_country",
             u"pn_e_pn0.Form_Init"_s,
             u"pn_e_pn0"_s,
             u"pn_e_pn1"_s,
             Qt::Key_F4,
             {u"INSERT INTO PNAL2025 (PNAL_RBR, PNAL_RBRADD, PNAL_MJE, PNAL_DAT, PNAL_ZAP, "
              u"PNAL_VPS, "
              u"PNAL_REL, PNAL_ZEM, PNAL_ZAD, PNAL_DOD, PNAL_DDO, PNAL_DNZOB) VALUES (1, '', "
              u"'Zagreb', '2025-03-03', 7, 'ZG-1', 'ZG-ST', 'HR', 'Sastanak', '2025-03-10', "
              u"'2025-03-11', '')"_s},
             [](QWidget *) {},
             u"tdbt_pnal_dnzob"_s,
             u"XX"_s,
             u"Oznaka zemlje ne postoji u matičnim podacima!"_s,
             u"SELECT PNAL_DNZOB, PNAL_ZAD FROM PNAL2025"_s,
             true,
             {},
             {},
             u"tdbd_pnal_dndod"_s},
            {"route_country",
             u"mp_e_rel0.Form_Init"_s,
             u"mp_e_rel0"_s,
             u"mp_e_rel1"_s,
             Qt::Key_F9,
             {},
             [](QWidget *w) {
                 typeInto(w, u"tdbt_rel_sif"_s, u"QR-1"_s);
                 typeInto(w, u"tdbt_rel_naz"_s, u"Kvazi put"_s);
                 typeInto(w, u"tdbt_rel_od"_s, u"Zagreb"_s);
                 typeInto(w, u"tdbt_rel_do"_s, u"Sisak"_s);
                 typeInto(w, u"tdbn_rel_uda"_s, u"60"_s);
             },
             u"tdbt_rel_zem"_s,
             u"XX"_s,
             u"Šifra zemlje ne postoji u matičnim podacima!"_s,
             u"SELECT COUNT(*) FROM DREL WHERE DREL_SIF = 'QR-1'"_s,
             true,
             {},
             {},
             u"tdbt_rel_od"_s},
            {"account_currency",
             u"mp_e_fkon0.Form_Init"_s,
             u"mp_e_fkon0"_s,
             u"mp_e_fkon1"_s,
             Qt::Key_F9,
             {},
             [](QWidget *w) {
                 typeInto(w, u"tdbt_fkon_sif"_s, u"7000"_s);
                 typeInto(w, u"tdbt_fkon_naz"_s, u"Prihodi od prodaje"_s);
             },
             u"tdbt_fkon_val"_s,
             u"XXX"_s,
             u"Oznaka valute ne postoji u matičnim podacima!"_s,
             u"SELECT COUNT(*) FROM FKON WHERE FKON_SIF = '7000'"_s,
             true,
             {},
             {},
             u"tdbt_fkon_naz"_s},
            {"slip_kind",
             u"fb_e_fbl0.Form_Init"_s,
             u"fb_e_fbl0"_s,
             u"fb_e_fbl1"_s,
             Qt::Key_F9,
             {},
             [](QWidget *w) {
                 typeInto(w, u"tdbd_pfbl_dat"_s, u"20.03.2025"_s);
                 typeInto(w, u"tdbn_pfbl_izn"_s, u"12,50"_s);
             },
             u"tdbt_pfbl_vui"_s,
             u"X99"_s,
             u"Šifra uplate/isplate ne postoji u matičnim podacima!"_s,
             u"SELECT COUNT(*) FROM PFBL2025"_s,
             true,
             {},
             {},
             u"tdbt_pfbl_kon"_s},
            {"partner_currency",
             u"mp_e_part0.Form_Init"_s,
             u"mp_e_part0"_s,
             u"mp_e_part1"_s,
             Qt::Key_F9,
             {},
             [](QWidget *w) {
                 typeInto(w, u"tdbt_part_naz"_s, u"Alfa d.o.o."_s);
                 typeInto(w, u"tdbt_part_oib"_s, u"00000000001"_s);
             },
             u"tdbt_part_val"_s,
             u"XXX"_s,
             u"Šifra valute ne postoji u matičnim podacima!"_s,
             u"SELECT COUNT(*) FROM PART WHERE PART_NAZ = 'Alfa d.o.o.'"_s,
             true,
             {},
             {},
             u"tdbt_part_naz"_s},
            savedEmpty(
                "country_code", u"mp_e_drz0"_s, u"mp_e_drz1"_s,
                [](QWidget *w) {
                    typeInto(w, u"tdbt_zem_sif"_s, u"999"_s);
                    typeInto(w, u"tdbt_zem_oz3"_s, u"QQQ"_s);
                    typeInto(w, u"tdbt_zem_naz"_s, u"Kvazija"_s);
                    typeInto(w, u"tdbt_zem_val"_s, u"EUR"_s);
                },
                u"tdbt_zem_ozn"_s, u"Oznaka zemlje mora biti popunjena!"_s, u"DZEM"_s),
            savedEmpty(
                "cash_desk_code", u"mp_e_fbl0"_s, u"mp_e_fbl1"_s,
                [](QWidget *w) {
                    typeInto(w, u"tdbt_dfbl_naz"_s, u"Druga blagajna"_s);
                    typeInto(w, u"tdbt_dfbl_val"_s, u"EUR"_s);
                    typeInto(w, u"tdbt_dfbl_kon"_s, u"1020"_s);
                },
                u"tdbt_dfbl_sif"_s, u"Šifra blagajne mora biti popunjena!"_s, u"DFBL"_s),
            savedEmpty(
                "postal_place_number", u"mp_e_ptt0"_s, u"mp_e_ptt1"_s,
                [](QWidget *w) {
                    typeInto(w, u"tdbt_ptt_naziv"_s, u"Kvazigrad"_s);
                    typeInto(w, u"tdbt_ptt_naselje"_s, u"Kvazi"_s);
                },
                u"tdbt_ptt_broj"_s, u"Šifra poštanskog ureda mora biti popunjena!"_s, u"DPTT"_s),
            savedEmpty(
                "municipality_code", u"mp_e_topc0"_s, u"mp_e_topc1"_s,
                [](QWidget *w) {
                    typeInto(w, u"tdbt_opc_naz"_s, u"Kvazi općina"_s);
                    typeInto(w, u"tdbt_opc_drzsif"_s, u"999"_s);
                    typeInto(w, u"tdbt_opc_rsmsif"_s, u"9999"_s);
                    typeInto(w, u"tdbt_opc_joppdsif"_s, u"99999"_s);
                },
                u"tdbt_opc_sif"_s, u"Šifra općine mora biti popunjena!"_s, u"ODTOPC"_s),
            savedEmpty(
                "text_code", u"mp_e_txt0"_s, u"mp_e_txt1"_s,
                [](QWidget *w) { typeInto(w, u"tdbt_dtxt_naz"_s, u"Tekst"_s); }, u"tdbt_dtxt_sif"_s,
                u"Šifra teksta mora biti popunjena!"_s, u"DTXT"_s),
            savedEmpty(
                "user_login", u"mp_e_user0"_s, u"mp_e_user1"_s,
                [](QWidget *w) {
                    typeInto(w, u"tdbt_susr_naz"_s, u"Ivo Ivić"_s);
                    typeInto(w, u"tdbt_susr_pas"_s, u"tajna"_s);
                },
                u"tdbt_susr_log"_s, u"Korisničko ime mora biti popunjeno!"_s, u"SUSR"_s),
            savedEmpty(
                "currency_mark", u"mp_e_val0"_s, u"mp_e_val1"_s,
                [](QWidget *w) {
                    typeInto(w, u"tdbt_val_sif"_s, u"999"_s);
                    typeInto(w, u"tdbt_val_naz"_s, u"Kvazi kuna"_s);
                },
                u"tdbt_val_ozn"_s, u"Oznaka valute mora biti popunjena!"_s, u"DVAL"_s),
            savedEmpty(
                "vehicle_code", u"mp_e_vps0"_s, u"mp_e_vps1"_s,
                [](QWidget *w) { typeInto(w, u"tdbt_vps_naz"_s, u"Kvazi auto"_s); },
                u"tdbt_vps_sif"_s, u"Šifra mora biti popunjena!"_s, u"DVPS"_s),
            savedEmpty(
                "receipt_kind_code", u"mp_e_vui0"_s, u"mp_e_vui1"_s,
                [](QWidget *w) {
                    typeInto(w, u"tdbt_dvui_naz"_s, u"Uplata pologa"_s);
                    typeInto(w, u"tdbt_dvui_kon"_s, u"1200"_s);
                },
                u"tdbt_dvui_sif"_s, u"Šifra mora biti popunjena!"_s, u"DVUI"_s),
            savedEmpty(
                "employee_surname", u"mp_e_zap0"_s, u"mp_e_zap1"_s,
                [](QWidget *w) {
                    typeInto(w, u"tdbt_zap_ime"_s, u"Ivan"_s);
                    typeInto(w, u"tdbt_zap_mpr"_s, u"Zagreb"_s);
                    typeInto(w, u"tdbt_zap_zan"_s, u"vozač"_s);
                    typeInto(w, u"tdbt_zap_rmj"_s, u"prijevoz"_s);
                    typeInto(w, u"tdbt_zap_oib"_s, u"69435151530"_s);
                },
                u"tdbt_zap_pre"_s, u"Prezime mora biti popunjeno!"_s, u"DZAP"_s),
            savedEmpty(
                "locco_drive_route", u"locc_e_lv0"_s, u"locc_e_lv1"_s,
                [](QWidget *w) {
                    typeInto(w, u"tdbn_locc_zap"_s, u"7"_s);
                    typeInto(w, u"tdbt_locc_vps"_s, u"ZG-1"_s);
                    typeInto(w, u"tdbd_locc_dat"_s, u"05.03.2025"_s);
                },
                u"tdbt_locc_rel"_s, u"Relacija mora biti unešena!"_s, u"LOCC2025"_s),
            savedEmpty(
                "trip_arrival_time", u"pn_e_ppd0"_s, u"pn_e_ppd1"_s,
                [](QWidget *w) {
                    typeInto(w, u"tdbn_pnep_zap"_s, u"7"_s);
                    typeInto(w, u"tdbd_pnep_dat"_s, u"10.03.2025"_s);
                    typeInto(w, u"tdbt_pnep_rel"_s, u"ZG-ST"_s);
                    typeInto(w, u"tdbt_pnep_vps"_s, u"ZG-1"_s);
                    typeInto(w, u"tdbd_pnep_dndod"_s, u"10.03.2025"_s);
                    typeInto(w, u"tdbd_pnep_dnddo"_s, u"11.03.2025"_s);
                    typeInto(w, u"tdbv_pnep_dnvod"_s, u"08:00"_s);
                },
                u"tdbv_pnep_dnvdo"_s, u"Vrijeme dolaska mora biti popunjeno!"_s, u"PNEP2025"_s),
            savedEmpty(
                "joppd_form_date", u"joppd_e_obr0"_s, u"joppd_e_obr1"_s, [](QWidget *) {},
                u"tdbd_joppdzobr_dat"_s, joppd::DateRequired, u"JOPPDZOBR2025"_s),
            {"code_list_item_code",
             u"mp_e_dsif1.Stavka_Add"_s,
             QString(),
             u"mp_e_dsif1"_s,
             Qt::Key_unknown,
             {},
             [](QWidget *w) { typeInto(w, u"tdbt_dsif_naz"_s, u"Službeni put"_s); },
             u"tdbt_dsif_sif"_s,
             QString(),
             u"Šifra nije dobro upisana. Molimo Vas pokušajte ponovo!"_s,
             u"SELECT COUNT(*) FROM DSIF"_s,
             false,
             u"SELECT * FROM DSIF WHERE DSIF_VRS = 'PNAL'"_s,
             {u"PNAL"_s}},
        };
        // The code lists of the JOPPD form share one editor over their own tables.
        for (const joppd::CodeListMember &m : joppd::codeListMembers()) {
            const QString lower = m.table.toLower();
            cases.push_back(savedEmpty(
                "joppd_code", m.listForm, m.editorForm,
                [lower](QWidget *w) { typeInto(w, u"tdbt_"_s + lower + u"_naz"_s, u"Kvazi"_s); },
                u"tdbt_"_s + lower + u"_sif"_s, u"Šifra mora biti popunjena!"_s, m.table));
        }
        return cases;
    }();
    return cases;
}

// How the user answers the message, and how the field was left.
enum class Answer { Enter, Space, Click };
enum class Leave { Enter, ClickOnOk, ClickOnInput };

struct Way
{
    Answer answer;
    Leave leave;
    const char *name;
};

const Way Ways[] = {
    {Answer::Enter, Leave::Enter, "enter_answered_by_enter"},
    {Answer::Space, Leave::Enter, "enter_answered_by_space"},
    {Answer::Click, Leave::Enter, "enter_answered_by_a_click"},
    {Answer::Enter, Leave::ClickOnOk, "click_on_ok_answered_by_enter"},
    {Answer::Space, Leave::ClickOnOk, "click_on_ok_answered_by_space"},
    {Answer::Click, Leave::ClickOnOk, "click_on_ok_answered_by_a_click"},
    {Answer::Enter, Leave::ClickOnInput, "click_on_an_input_answered_by_enter"},
    {Answer::Space, Leave::ClickOnInput, "click_on_an_input_answered_by_space"},
    {Answer::Click, Leave::ClickOnInput, "click_on_an_input_answered_by_a_click"},
};

// Answers every message the program's own dialog shows, as the user would, and keeps their
// texts.
class MessageAnswers : public QObject
{
public:
    explicit MessageAnswers(Answer answer)
        : m_answer(answer)
    {
        core::SyLibClsMsg &service = *core::app().MessageService;
        service.setScript(nullptr);
        core::installMessageDialog(service);
        m_timer.setInterval(20);
        m_timer.callOnTimeout([this] { poll(); });
        m_timer.start();
    }

    QStringList shown;
    // Where the focus goes back to once a message has closed.
    QPointer<QWidget> under;

private:
    // Presses `key` on the message and lets it go at once: when the press closed the message,
    // the release comes to the form under it while the key that brought the message up may
    // still be on its way, as on a busy workstation.
    void pressAndRelease(QWidget *message, QWidget *focus, Qt::Key key)
    {
        QTest::keyPress(focus, key);
        QWidget *release = message->isVisible() ? focus : under.data();
        if (release)
            QTest::keyRelease(release, key);
    }

    void poll()
    {
        QWidget *m = QApplication::activeModalWidget();
        if (!m || m->objectName() != u"SyLibFrmMsg"_s || !m->isVisible() || m == m_answering)
            return;
        m_answering = m;
        shown << m->findChild<QLabel *>(u"lbText"_s)->text();
        QWidget *focus = m->focusWidget() ? m->focusWidget() : m;
        switch (m_answer) {
        case Answer::Enter:
            pressAndRelease(m, focus, Qt::Key_Return);
            break;
        case Answer::Space:
            pressAndRelease(m, focus, Qt::Key_Space);
            break;
        case Answer::Click:
            QTest::mouseClick(m->findChild<QPushButton *>(u"cmdButton_0"_s), Qt::LeftButton);
            break;
        }
    }

    Answer m_answer;
    QTimer m_timer;
    QPointer<QWidget> m_answering;
};

class EditorKeys : public test::RegistryTest
{
};

TEST_P(EditorKeys, a_refused_field_keeps_the_editor_open_and_stores_nothing)
{
    for (const KeyCase &c : keyCases()) {
        for (const Way &way : Ways) {
            // A field checked only by the save is left by the click on "U redu" alone.
            if (!c.checkedOnLeave && way.leave != Leave::ClickOnOk)
                continue;
            SCOPED_TRACE(std::string(c.name) + " " + c.editor.toStdString() + " " + way.name);
            for (const QString &sql : c.seed)
                run(sql);
            const QStringList before = rows(c.stored);
            MessageAnswers answers(way.answer);
            bool stayedOpen = false;
            QString focus;
            const std::function<void(QWidget *)> inEditor = [&](QWidget *w) {
                QApplication::setActiveWindow(w);
                c.fill(w);
                auto *field = w->findChild<QLineEdit *>(c.field);
                ASSERT_NE(field, nullptr);
                answers.under = field;
                // Its page first, as a click on the page's tab shows it.
                static_cast<common::WorkForm *>(w)->focusControl(field);
                QTest::mouseClick(field, Qt::LeftButton);
                field->selectAll();
                if (c.refused.isEmpty())
                    QTest::keyClick(field, Qt::Key_Delete);
                else
                    QTest::keyClicks(field, c.refused);
                if (way.leave == Leave::Enter) {
                    QTest::keyClick(field, Qt::Key_Return);
                } else {
                    // Pressed and let go at the middle of what is clicked, as the mouse does.
                    QWidget *clicked = way.leave == Leave::ClickOnOk
                                           ? w->findChild<QPushButton *>(u"cmdb_uredu"_s)
                                           : w->findChild<QWidget *>(c.clickedInput);
                    ASSERT_NE(clicked, nullptr);
                    ASSERT_TRUE(clicked->isVisible());
                    QTest::mouseClick(clicked, Qt::LeftButton);
                }
                // What the answer may still have on its way (a button's click shown
                // pressed) comes in first.
                QTest::qWait(250);
                stayedOpen = w->isVisible();
                focus = w->focusWidget() ? w->focusWidget()->objectName() : QString();
                if (w->isVisible())
                    static_cast<QDialog *>(w)->reject();
            };
            if (c.registerForm.isEmpty()) {
                core::Recordset list;
                ASSERT_TRUE(list.open(*core::app().CompanyDatabase, c.list, {},
                                      core::LockType::Optimistic));
                const ModalDriver editor(c.editor, inEditor);
                EXPECT_TRUE(core::EntryRegistry::instance().call(
                    {c.entry, QVariantList{QVariant::fromValue(&list)} + c.arguments}));
                EXPECT_TRUE(editor.done());
            } else {
                const ModalDriver registerForm(c.registerForm, [&](QWidget *form) {
                    QApplication::setActiveWindow(form);
                    const ModalDriver editor(c.editor, inEditor);
                    QTest::keyClick(registerGrid(form), c.open);
                    EXPECT_TRUE(editor.done());
                    if (form->isVisible())
                        static_cast<QDialog *>(form)->reject();
                });
                EXPECT_TRUE(core::EntryRegistry::instance().call({c.entry, {}}));
                EXPECT_TRUE(registerForm.done());
            }
            EXPECT_EQ(answers.shown, QStringList{c.message});
            EXPECT_TRUE(stayedOpen);
            EXPECT_EQ(focus, c.field);
            EXPECT_EQ(rows(c.stored), before);
            for (const QString &sql : c.seed)
                if (sql.startsWith(u"INSERT INTO "_s))
                    run(u"DELETE FROM "_s + sql.section(u' ', 2, 2));
        }
    }
}

// Editors of the registry no case above stands for, each with its reason.
const std::map<QString, QString> &keyExceptions()
{
    static const std::map<QString, QString> exceptions{
        {u"mp_e_dxls2"_s, u"its checks show no message: they take the user back to the empty "
                          u"column or field choice, both drop-down lists"_s},
        {u"mp_e_part93"_s, u"its only check shows no message: it takes the user back to the "
                           u"empty date"_s},
        {u"rk_e_mtxt"_s, u"a caller's text in a larger input: nothing in it is checked"_s},
    };
    return exceptions;
}

// A register or editor entry added later is reached by the registry's own list, so it cannot
// be forgotten here: it needs a case or a reason.
TEST_P(EditorKeys, every_editor_the_registry_reaches_has_a_case_or_a_declared_reason)
{
    expectEveryEditorCovered(keyCases(), keyExceptions());
}

ZORVU_ENGINE_TESTS(EditorKeys);

} // namespace
} // namespace zorvu
