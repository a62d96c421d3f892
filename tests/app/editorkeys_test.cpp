// A field of every register's editor refused by its check: the program's own message says
// why, and answering it (Enter, Space or a click on "U redu") leaves the editor open on the
// field with nothing stored, whether the field was left by Enter or by a click on the
// editor's "U redu".

#include "registryfixture.h"

#include <common/forms/workform.h>

#include <core/forms/sylibfrmmsg.h>

#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>

#include <functional>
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
    QString refused; // what is typed into it
    QString message; // what the check says
    QString stored;  // a statement whose rows must stay as they were
};

const std::vector<KeyCase> &keyCases()
{
    static const std::vector<KeyCase> cases = {
        {"travel_order_per_diem_country",
         u"pn_e_pn0.Form_Init"_s,
         u"pn_e_pn0"_s,
         u"pn_e_pn1"_s,
         Qt::Key_F4,
         {u"INSERT INTO PNAL2025 (PNAL_RBR, PNAL_RBRADD, PNAL_MJE, PNAL_DAT, PNAL_ZAP, PNAL_VPS, "
          u"PNAL_REL, PNAL_ZEM, PNAL_ZAD, PNAL_DOD, PNAL_DDO, PNAL_DNZOB) VALUES (1, '', "
          u"'Zagreb', '2025-03-03', 7, 'ZG-1', 'ZG-ST', 'HR', 'Sastanak', '2025-03-10', "
          u"'2025-03-11', '')"_s},
         [](QWidget *) {},
         u"tdbt_pnal_dnzob"_s,
         u"XX"_s,
         u"Oznaka zemlje ne postoji u matičnim podacima!"_s,
         u"SELECT PNAL_DNZOB, PNAL_ZAD FROM PNAL2025"_s},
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
         u"SELECT COUNT(*) FROM DREL WHERE DREL_SIF = 'QR-1'"_s},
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
         u"SELECT COUNT(*) FROM FKON WHERE FKON_SIF = '7000'"_s},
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
         u"SELECT COUNT(*) FROM PFBL2025"_s},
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
         u"SELECT COUNT(*) FROM PART WHERE PART_NAZ = 'Alfa d.o.o.'"_s},
    };
    return cases;
}

// How the user answers the message, and how the field was left.
enum class Answer { Enter, Space, Click };
enum class Leave { Enter, ClickOnOk };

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
            SCOPED_TRACE(std::string(c.name) + " " + way.name);
            for (const QString &sql : c.seed)
                run(sql);
            const QStringList before = rows(c.stored);
            MessageAnswers answers(way.answer);
            bool stayedOpen = false;
            QString focus;
            const ModalDriver registerForm(c.registerForm, [&](QWidget *form) {
                QApplication::setActiveWindow(form);
                const ModalDriver editor(c.editor, [&](QWidget *w) {
                    QApplication::setActiveWindow(w);
                    c.fill(w);
                    auto *field = w->findChild<QLineEdit *>(c.field);
                    ASSERT_NE(field, nullptr);
                    answers.under = field;
                    // Its page first, as a click on the page's tab shows it.
                    static_cast<common::WorkForm *>(w)->focusControl(field);
                    QTest::mouseClick(field, Qt::LeftButton);
                    field->selectAll();
                    QTest::keyClicks(field, c.refused);
                    if (way.leave == Leave::Enter)
                        QTest::keyClick(field, Qt::Key_Return);
                    else
                        QTest::mouseClick(w->findChild<QPushButton *>(u"cmdb_uredu"_s),
                                          Qt::LeftButton);
                    // What the answer may still have on its way (a button's click shown
                    // pressed) comes in first.
                    QTest::qWait(250);
                    stayedOpen = w->isVisible();
                    focus = w->focusWidget() ? w->focusWidget()->objectName() : QString();
                    if (w->isVisible())
                        static_cast<QDialog *>(w)->reject();
                });
                QTest::keyClick(registerGrid(form), c.open);
                EXPECT_TRUE(editor.done());
                if (form->isVisible())
                    static_cast<QDialog *>(form)->reject();
            });
            EXPECT_TRUE(core::EntryRegistry::instance().call({c.entry, {}}));
            EXPECT_TRUE(registerForm.done());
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

ZORVU_ENGINE_TESTS(EditorKeys);

} // namespace
} // namespace zorvu
